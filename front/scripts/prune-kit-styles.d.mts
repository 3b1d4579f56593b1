export function pruneKitStyles(css: string, neverUsed: (className: string) => boolean): string;
