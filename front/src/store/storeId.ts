import { getStorage } from "@/utils/storage";

/** `user_info.store_id` of the stored login at the moment of the call; undefined without one. */
export function storedStoreId(): unknown {
  return getStorage<{ user_info?: { store_id?: unknown } }>("userInfo")?.user_info?.store_id;
}
