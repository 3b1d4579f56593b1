// What page tests read from the UI kit's pieces: toasts, table rows, dialogs (which live in
// portals at the end of the body).
import { fireEvent, screen, waitFor } from "@testing-library/react";
import { expect } from "vitest";

/** The texts of the toasts shown now. */
export const toasts = (): (string | null)[] => [...document.querySelectorAll(".semi-toast-content")].map((n) => n.textContent);

/** The body cells' texts of the first kit table inside `scope`, row by row. */
export function tableRows(scope: ParentNode = document): (string | null)[][] {
  return [...scope.querySelectorAll(".semi-table-tbody .semi-table-row")]
    .filter((row) => !row.classList.contains("semi-table-placeholder"))
    .map((row) => [...row.querySelectorAll(".semi-table-row-cell")].map((c) => c.textContent));
}

/**
 * Whether no kit dialog is open. A closing dialog stays in the page, marked as closing, until its
 * closing animation ends, which jsdom never reports.
 */
export function noDialog(): boolean {
  return [...document.querySelectorAll(".semi-modal-content")].every((n) => n.classList.contains("semi-modal-content-animate-hide"));
}

/**
 * The open kit dialog (not one that is closing). Its opening animation is ended first, as a
 * browser would: jsdom never ends it, and a dialog still opening may not take its closing.
 */
export function openDialog(): HTMLElement {
  const open = [...document.querySelectorAll<HTMLElement>(".semi-modal-content")].filter(
    (n) => !n.classList.contains("semi-modal-content-animate-hide"),
  );
  if (open.length !== 1) throw new Error(`${open.length} dialogs are open`);
  for (const node of document.querySelectorAll(".semi-modal-content-animate-show, .semi-modal-mask-animate-show")) {
    fireEvent.animationEnd(node);
  }
  return open[0];
}

/** The open pop-confirm. */
export function popconfirm(): HTMLElement {
  const node = document.querySelector(".semi-popconfirm");
  if (!(node instanceof HTMLElement)) throw new Error("no pop-confirm is open");
  return node;
}

/**
 * Chooses `text` in the open kit select, whose chosen text `chosen` reads. On a loaded machine the
 * open list may draw its options again after they were found, and a click on the option found
 * first then reaches nothing: the option the list shows now is clicked until the choice is made.
 */
export async function chooseOption(text: string, chosen: () => string | null | undefined): Promise<void> {
  await waitFor(
    () => {
      if (chosen() !== text) {
        const option = screen.queryByText(text, { selector: ".semi-select-option *, .semi-select-option" });
        if (option) fireEvent.click(option);
      }
      expect(chosen()).toBe(text);
    },
    { timeout: 5000 },
  );
}
