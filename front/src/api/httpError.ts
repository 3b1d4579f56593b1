/** A failure reported by the service: an HTTP status of 400 or above, or an envelope whose
 *  `code` is not 200. A failed transfer is never one of these (it rejects with plain text). */
export class HttpError extends Error {
  /** The HTTP status, or the envelope's `code` as received (absent when it had none). */
  readonly code: number | string | undefined;
  readonly errMsg: string;

  constructor(code: number | string | undefined, errMsg: string) {
    super(errMsg);
    this.name = "HttpError";
    this.code = code;
    this.errMsg = errMsg;
  }

  override toString(): string {
    return "Error: " + this.message;
  }
}
