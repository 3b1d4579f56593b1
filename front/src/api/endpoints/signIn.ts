// Sign-in and versions.
import type { LoginData } from "../types";
import { get, post } from "./define";

export interface UserLoginRequest {
  /** The mobile number. */
  account: string;
  /** The SMS code. */
  code: string;
}

export interface SendSmsRequest {
  account: string;
  model: "login";
}

export interface VersionInfo {
  version: string;
  /** Release notes. */
  des: string;
  /** The installer's download address. */
  url: string;
}

export interface LatestVersionRequest {
  arch: string;
  os: string;
}

/** The answer holds the login data with the plain token (the page protects it before storing). */
export const userLogin = post<UserLoginRequest, LoginData>("/reception/login");
export const sendSms = post<SendSmsRequest, unknown>("/reception/send_sms");

const latestVersion = get<LatestVersionRequest, VersionInfo>("/reception/latestVersion");
export function getLatestVersion(arch: string, os: string) {
  return latestVersion({ arch, os });
}
