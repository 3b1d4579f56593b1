// The two upload fields of the unit editor. Every picked file goes straight from the web view to
// the object storage: fresh credentials from the service, the storage SDK, then the stored (CDN)
// address to `uploadBack`.
import { Button, Form, Toast, useFormApi } from "@douyinfe/semi-ui";
import { IconDelete, IconEyeOpened, IconUpload } from "@douyinfe/semi-icons";
import type { customRequestArgs, RenderFileItemProps } from "@douyinfe/semi-ui/lib/es/upload";
import { getOssSignature } from "@/api/endpoints";
import { config } from "@/config";
import { OssUploader } from "./OssUploader";
import { sizeToast, storedAddress, type MediaKind } from "./ossAddress";

export interface MediaUploadProps {
  /** The largest number of files the field holds. */
  limit: number;
  /** The accepted types, as the file picker's accept text. */
  accept: string;
  /** Called with each stored address. */
  uploadBack: (address: string) => void;
  /** The size limit in KB. */
  maxSize: number;
}

const FIELDS: Record<MediaKind, { field: string; label: string; required: string }> = {
  image: { field: "img", label: "上传图片", required: "请上传图片" },
  video: { field: "video", label: "上传视频", required: "请上传视频" },
};

/** A file entry of the field, as the kit keeps it. */
export interface MediaEntry {
  uid: string;
  name: string;
  status?: string;
  url?: string;
  preview?: boolean;
}

/** The field is ready to be saved only with at least one entry and every entry uploaded: one
 *  still uploading, failed or refused for its size keeps the unit from being saved. */
export function entriesReady(value: unknown): boolean {
  return Array.isArray(value) && value.length > 0 && value.every((entry) => (entry as MediaEntry)?.status === "success");
}

/** Opens an entry's address (the stored address, or the local object address of a fresh file)
 *  in the 300 x 300 preview window. */
export function previewEntry(url: string | undefined): void {
  if (url) window.open(url, "imagePreview", "width=300,height=300");
}

function FileOperations(entry: RenderFileItemProps) {
  return (
    <div className="upload_operations" style={{ display: "flex", columnGap: 8, padding: "0 8px" }}>
      <Button
        className="upload_preview"
        icon={<IconEyeOpened />}
        type="tertiary"
        theme="borderless"
        size="small"
        onClick={() => previewEntry(entry.url)}
      />
      <Button className="upload_remove" icon={<IconDelete />} type="tertiary" theme="borderless" size="small" onClick={entry.onRemove} />
    </div>
  );
}

function MediaUpload({ kind, limit, accept, uploadBack, maxSize }: MediaUploadProps & { kind: MediaKind }) {
  const texts = FIELDS[kind];
  const formApi = useFormApi();

  // One picked file's chain: credentials, upload, stored address. A failure marks the entry
  // failed, so the unit cannot be saved without its media.
  const upload = ({ file, fileInstance, onProgress, onSuccess, onError }: customRequestArgs) => {
    void (async () => {
      let uploader: OssUploader;
      try {
        const { data } = await getOssSignature();
        uploader = new OssUploader(
          data.AccessKeyId,
          data.AccessKeySecret,
          config.ossEndpoint,
          config.ossBucket,
          config.ossRegion,
          data.SecurityToken,
          true,
        );
      } catch {
        // The client has done what a failed request does; the entry is only marked failed.
        onError({});
        return;
      }
      let urls: string[];
      try {
        urls = await uploader.uploadImage(fileInstance, onProgress, () => onSuccess(undefined));
      } catch {
        Toast.error("上传失败");
        onError({});
        return;
      }
      // An entry removed or replaced meanwhile no longer speaks for the field.
      const entries: unknown = formApi.getValue(texts.field);
      if (!Array.isArray(entries) || !entries.some((entry) => (entry as MediaEntry)?.uid === file.uid)) return;
      for (const url of urls) uploadBack(storedAddress(url, config.ossBucketOrigin, config.cdnOrigin));
    })();
  };

  return (
    <Form.Upload
      field={texts.field}
      label={texts.label}
      action=""
      // Kept while the other media mode is shown, so switching back shows the entry whose
      // address is the one to be sent.
      keepState
      customRequest={upload}
      limit={limit}
      accept={accept}
      maxSize={maxSize}
      multiple
      showRetry={false}
      onSizeError={(file) => Toast.error(sizeToast(file.name, kind, maxSize))}
      renderFileOperation={FileOperations}
      // Checked when the unit is saved, not while a file is on its way; a message shown by a save
      // goes once the field is ready.
      trigger="custom"
      onChange={({ fileList }: { fileList: unknown }) => {
        // After the kit has taken the new list as the field's value.
        if (formApi.getError(texts.field) !== undefined && entriesReady(fileList)) {
          setTimeout(() => void formApi.validate([texts.field]).catch(() => undefined), 0);
        }
      }}
      rules={[{ required: true, message: texts.required, validator: (_rule: unknown, value: unknown) => entriesReady(value) }]}
    >
      <Button icon={<IconUpload />} theme="light">
        点击上传
      </Button>
    </Form.Upload>
  );
}

export function ImageUpload(props: MediaUploadProps) {
  return <MediaUpload kind="image" {...props} />;
}

export function VideoUpload(props: MediaUploadProps) {
  return <MediaUpload kind="video" {...props} />;
}
