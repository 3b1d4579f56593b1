// The newest load wins. Loads of one list may overlap (a tab change while a search loads, a
// reconnection); answers arrive in any order. Each load takes a ticket when it starts and applies
// its answer only while no newer load of the same list has started, so a late older answer never
// replaces a newer one.

/** Tickets of one list's loads. */
export class LatestLoad {
  private issued = 0;

  /** Starts a load; the returned check tells, when its answer arrives, whether it may apply it. */
  begin(): () => boolean {
    const ticket = ++this.issued;
    return () => ticket === this.issued;
  }
}
