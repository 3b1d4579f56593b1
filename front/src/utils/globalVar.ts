// Per-window values that pages share without observing them.

export interface GlobalVar {
  /** Rows per list page; every list page reads it and a page-size change of any list sets it. */
  pageRows: number;
}

export const globalVar: GlobalVar = { pageRows: 10 };

export default globalVar;
