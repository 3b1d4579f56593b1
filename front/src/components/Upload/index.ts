// Uploads of unit pictures and videos to the object storage.
export { ImageUpload, VideoUpload, entriesReady, previewEntry } from "./MediaUpload";
export type { MediaEntry, MediaUploadProps } from "./MediaUpload";
export { OssUploader, PART_SIZE, PARALLEL_PARTS, UPLOAD_FAILED } from "./OssUploader";
export type { UploadProgress } from "./OssUploader";
export { objectKey, sizeToast, storedAddress, taggedName, uniqueTag } from "./ossAddress";
