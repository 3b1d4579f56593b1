// Stand-in for howler's Howl: records what was made and played, and lets a test end a playback.
// The list lives on globalThis so that it survives vi.resetModules().

type Handler = () => void;

export class Howl {
  readonly options: Record<string, unknown>;
  plays = 0;
  private readonly handlers = new Map<string, Handler[]>();

  constructor(options: Record<string, unknown>) {
    this.options = options;
    madeHowls().push(this);
  }

  get src(): string {
    return (this.options.src as string[])[0];
  }

  on(event: string, handler: Handler): this {
    this.handlers.set(event, [...(this.handlers.get(event) ?? []), handler]);
    return this;
  }

  play(): number {
    this.plays += 1;
    return this.plays;
  }

  /** One playback of this sound ends. */
  end(): void {
    for (const h of this.handlers.get("end") ?? []) h();
  }
}

const KEY = "__fakeHowls";

export function madeHowls(): Howl[] {
  const g = globalThis as unknown as Record<string, Howl[] | undefined>;
  return (g[KEY] ??= []);
}

export function resetHowls(): void {
  madeHowls().splice(0);
}

export function howlFor(src: string): Howl[] {
  return madeHowls().filter((h) => h.src === src);
}
