// The part of the storage SDK (ali-oss 6.18.1, browser build) that the upload uses.
declare module "ali-oss" {
  interface ClientOptions {
    accessKeyId: string;
    accessKeySecret: string;
    stsToken?: string;
    endpoint?: string;
    bucket?: string;
    region?: string;
    secure?: boolean;
  }

  interface MultipartUploadOptions {
    partSize?: number;
    parallel?: number;
    /** The completed share, 0 to 1; exactly 1 once the object is complete. */
    progress?: (share: number, checkpoint?: unknown, res?: unknown) => unknown;
  }

  interface MultipartUploadResult {
    name: string;
    res: { status: number; requestUrls: string[] };
  }

  export default class OSS {
    constructor(options: ClientOptions);
    multipartUpload(name: string, file: File | Blob, options?: MultipartUploadOptions): Promise<MultipartUploadResult>;
  }
}
