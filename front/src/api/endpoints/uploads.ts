// Temporary object-storage credentials for one upload.
import { postBare } from "./define";

/** Fetched for each upload and never stored, logged or shown. */
export interface OssCredentials {
  AccessKeyId: string;
  AccessKeySecret: string;
  SecurityToken: string;
}

export const getOssSignature = postBare<OssCredentials>("/ali_oss_signature");
