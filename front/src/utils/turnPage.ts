import { globalVar } from "./globalVar";

export interface TurnPageArgs<F extends object> {
  thePage?: number;
  /** The stored filter of the list. */
  screenFrom?: F;
}

/** A page change: the stored filter (copied one level) with `page` and `limit` = `pageRows`, handed
 *  to the list's load. Lists paged by `page_size` keep their own `page_size` and carry `limit` too. */
export function turnPage<F extends object>(
  { thePage = 1, screenFrom = {} as F }: TurnPageArgs<F>,
  load: (filter: F & { page: number; limit: number }) => unknown,
): void {
  load({ ...screenFrom, page: thePage, limit: globalVar.pageRows });
}
