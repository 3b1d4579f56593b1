// The storage client for one file, made with that file's temporary credentials and dropped after
// its upload. The credentials stay inside the SDK client: nothing here keeps, logs or shows them,
// and no SDK error leaves this file (they carry request details).
import OSS from "ali-oss";
import { storedStoreId } from "@/utils/login";
import { objectKey, uniqueTag } from "./ossAddress";

/** What the upload field's progress callback receives: `loaded` of `total` 100. */
export interface UploadProgress {
  total: 100;
  loaded: number;
}

export const PART_SIZE = 1024 * 1024;
export const PARALLEL_PARTS = 20;
export const UPLOAD_FAILED = "Failed to upload image";

export class OssUploader {
  readonly client: OSS;

  constructor(
    accessKeyId: string,
    accessKeySecret: string,
    endpoint: string,
    bucket: string,
    region: string,
    stsToken: string,
    secure: boolean,
  ) {
    this.client = new OSS({ accessKeyId, accessKeySecret, endpoint, bucket, region, stsToken, secure });
  }

  /**
   * Uploads a picture or a video in 1 MiB parts, 20 at a time, under the store's key of today.
   * Progress goes to `onProgress` as a share of 100; `onSuccess` follows once the object is
   * complete (share 1). Resolves with the addresses the SDK reports for the finishing request;
   * any failure rejects with "Failed to upload image".
   */
  async uploadImage(file: File, onProgress: (progress: UploadProgress) => void, onSuccess: () => void): Promise<string[]> {
    try {
      const key = objectKey(storedStoreId(), new Date(), file.name, uniqueTag());
      const result = await this.client.multipartUpload(key, file, {
        partSize: PART_SIZE,
        parallel: PARALLEL_PARTS,
        progress: (share) => {
          onProgress({ total: 100, loaded: share * 100 });
          if (share === 1) onSuccess();
        },
      });
      const urls: unknown = result?.res?.requestUrls;
      if (!Array.isArray(urls) || urls.length === 0 || !urls.every((u) => typeof u === "string")) {
        throw new Error("no address reported");
      }
      return urls as string[];
    } catch {
      throw new Error(UPLOAD_FAILED);
    }
  }
}
