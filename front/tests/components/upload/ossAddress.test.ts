import { describe, expect, it } from "vitest";
import { objectKey, sizeToast, storedAddress, taggedName, uniqueTag } from "@/components/Upload";

describe("the object key", () => {
  it.each<[string, string | number | undefined, Date, string, string]>([
    ["month and day unpadded", 12, new Date(2024, 2, 7, 9, 0), "lobby.png", "qv-reception/12/2024-3-7/lobby-0a1b2c3d.png"],
    ["two-digit month and day as they are", "1001", new Date(2024, 11, 25, 23, 59), "a.mp4", "qv-reception/1001/2024-12-25/a-0a1b2c3d.mp4"],
    ["the local day just after midnight", 5, new Date(2024, 0, 1, 0, 0, 1), "x.jpg", "qv-reception/5/2024-1-1/x-0a1b2c3d.jpg"],
    ["a name with blanks and Chinese", 12, new Date(2024, 2, 7), "欢迎 页.png", "qv-reception/12/2024-3-7/欢迎 页-0a1b2c3d.png"],
    ["the tag before the last extension only", 12, new Date(2024, 2, 7), "hall.v2.jpeg", "qv-reception/12/2024-3-7/hall.v2-0a1b2c3d.jpeg"],
    ["no extension", 12, new Date(2024, 2, 7), "README", "qv-reception/12/2024-3-7/README-0a1b2c3d"],
    ["a leading dot is no extension", 12, new Date(2024, 2, 7), ".png", "qv-reception/12/2024-3-7/.png-0a1b2c3d"],
  ])("%s", (_case, store, at, name, key) => {
    expect(objectKey(store, at, name, "0a1b2c3d")).toBe(key);
  });

  it("keeps two same-named files of one store and day apart", () => {
    const at = new Date(2024, 2, 7);
    const tags = new Set(Array.from({ length: 200 }, () => uniqueTag()));
    expect(tags.size).toBe(200);
    for (const tag of tags) expect(tag).toMatch(/^[0-9a-f]{8}$/);
    const [a, b] = [...tags];
    expect(objectKey(12, at, "lobby.png", a)).not.toBe(objectKey(12, at, "lobby.png", b));
  });

  it("leaves the picked name recognisable in the file-name piece", () => {
    expect(taggedName("lobby.png", "0a1b2c3d")).toBe("lobby-0a1b2c3d.png");
  });
});

describe("the stored address", () => {
  const bucket = "https://kestrova-demo.oss-cn-hangzhou.example.test";
  const cdn = "https://cdn.example.test";
  it.each<[string, string, string]>([
    ["a simple upload", `${bucket}/qv-reception/12/2024-3-7/lobby.png`, `${cdn}/qv-reception/12/2024-3-7/lobby.png`],
    [
      "a multipart upload's finishing request: the query goes",
      `${bucket}/qv-reception/12/2024-3-7/v.mp4?uploadId=0004B9895DBBB6EC98E36`,
      `${cdn}/qv-reception/12/2024-3-7/v.mp4`,
    ],
    ["percent-escapes stay", `${bucket}/qv-reception/12/2024-3-7/%E6%AC%A2%20a.png?x=1`, `${cdn}/qv-reception/12/2024-3-7/%E6%AC%A2%20a.png`],
    ["an address of another origin keeps its origin", "https://other.test/qv-reception/12/a.png?q", "https://other.test/qv-reception/12/a.png"],
    ["an origin that only begins like the bucket's", `${bucket}0/qv-reception/a.png`, `${bucket}0/qv-reception/a.png`],
  ])("%s", (_case, reported, stored) => {
    expect(storedAddress(reported, bucket, cdn)).toBe(stored);
  });

  it("has the file name as its seventh piece with a bare CDN origin", () => {
    const stored = storedAddress("https://127.0.0.1:8443/qv-reception/12/2024-3-7/lobby-0a1b2c3d.png?uploadId=1", "https://127.0.0.1:8443", "https://127.0.0.1:8444");
    expect(stored).toBe("https://127.0.0.1:8444/qv-reception/12/2024-3-7/lobby-0a1b2c3d.png");
    expect(stored.split("/")[6]).toBe("lobby-0a1b2c3d.png");
  });
});

describe("the size toast", () => {
  it.each<[string, "image" | "video", number, string]>([
    ["lobby.png", "image", 10240, "lobby.png图片超过10M"],
    ["welcome.mp4", "video", 102400, "welcome.mp4视频超过100M"],
    ["a.jpg", "image", 512, "a.jpg图片超过0.5M"],
  ])("%s (%s, %i KB)", (name, kind, max, text) => {
    expect(sizeToast(name, kind, max)).toBe(text);
  });
});
