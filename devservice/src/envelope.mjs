// The service's answer body: {code, message, data}. code 200 is success.

export const ok = (data = null, message = 'success') => ({ code: 200, message, data });

export const EXPIRED_CODE = 40001;
export const EXPIRED_MESSAGE = '登录失效，请重新登录！';

// A refusal that a handler raises; the server turns it into an envelope.
export class ApiError extends Error {
  constructor(code, message, http_status = 200) {
    super(message);
    this.code = code;
    this.http_status = http_status;
  }
}

export const bad_field = (name) => new ApiError(400, `参数错误：${name}`);
export const not_found = (what = '记录') => new ApiError(404, `${what}不存在`);
