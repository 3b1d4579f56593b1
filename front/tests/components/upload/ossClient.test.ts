// The real storage SDK with the default build settings: the client can be made and would talk
// HTTPS to the stand-in's origin (no request is sent here).
import { expect, it } from "vitest";
import { OssUploader } from "@/components/Upload";
import { config } from "@/config";

it("makes a client of the default storage settings that addresses the stand-in over HTTPS", () => {
  const uploader = new OssUploader("STS.id", "secret", config.ossEndpoint, config.ossBucket, config.ossRegion, "token", true);
  const options = (uploader.client as unknown as { options: { endpoint: { protocol: string; host: string } } }).options;
  expect(options.endpoint.protocol).toBe("https:");
  expect(`${options.endpoint.protocol}//${options.endpoint.host}`).toBe(config.ossBucketOrigin);
});

it.each(["127.0.0.1:8443", "localhost:8443"])("refuses an endpoint %s that the SDK would read as a scheme", (endpoint) => {
  expect(() => new OssUploader("STS.id", "secret", endpoint, config.ossBucket, config.ossRegion, "t", true)).toThrow(/protocol/);
});
