// Small outline icons in front of the two login inputs.
const box = { width: "1em", height: "1em", fill: "currentColor" } as const;

export function UserIcon() {
  return (
    <svg viewBox="0 0 16 16" style={box} aria-hidden="true">
      <path d="M8 1.5a3.5 3.5 0 1 1 0 7 3.5 3.5 0 0 1 0-7Zm0 1.3a2.2 2.2 0 1 0 0 4.4 2.2 2.2 0 0 0 0-4.4ZM8 9.5c3.2 0 5.8 1.9 6 4.9l.02.6H12.7l-.03-.5C12.5 12.3 10.5 10.8 8 10.8s-4.5 1.5-4.67 3.7l-.03.5H1.98L2 14.4c.2-3 2.8-4.9 6-4.9Z" />
    </svg>
  );
}

export function LockIcon() {
  return (
    <svg viewBox="0 0 16 16" style={box} aria-hidden="true">
      <path d="M8 1a3.5 3.5 0 0 1 3.5 3.5V6.5h.75c.7 0 1.25.56 1.25 1.25v6c0 .69-.56 1.25-1.25 1.25h-8.5c-.69 0-1.25-.56-1.25-1.25v-6c0-.69.56-1.25 1.25-1.25h.75V4.5A3.5 3.5 0 0 1 8 1Zm4.2 6.8H3.8v5.9h8.4V7.8ZM8 9.3c.4 0 .65.3.65.65v1.6a.65.65 0 1 1-1.3 0v-1.6c0-.36.3-.65.65-.65Zm0-7A2.2 2.2 0 0 0 5.8 4.5V6.5h4.4V4.5A2.2 2.2 0 0 0 8 2.3Z" />
    </svg>
  );
}
