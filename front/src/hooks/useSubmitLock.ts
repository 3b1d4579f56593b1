// No double submit: a button that sends a change (accept, refuse, handle, save, confirm, cancel...)
// stays locked, showing the kit's loading state, until its request has settled. Two quick presses
// send once: the lock is taken synchronously, before React renders the loading state.
//
// Put the whole submit into the action, the request and what its success does (close the dialog,
// reload, toast), and show its failure with .catch(showError): a press while locked runs nothing
// and resolves at once, so nothing chained after it may act as if it had sent.
//
//   const lock = useSubmitLock();
//   <Modal confirmLoading={lock.locked} onOk={() => lock.run(async () => {
//     const { message } = await handleEvent({ id, result: 1 });
//     close(); void list.reload(); Toast.success(message);
//   }).catch(showError)} />
import { useCallback, useEffect, useRef, useState } from "react";

export interface SubmitLock {
  /** True while a run is under way: give it to the button's `loading` (or a modal's
   *  `confirmLoading`). */
  locked: boolean;
  /**
   * Runs `action` unless a run is under way (then nothing is called and it resolves with
   * undefined). Settles as the action does, so the caller shows its error; the lock is released
   * when the action settles, and not before `minimumMs` after the press.
   */
  run: <T>(action: () => Promise<T>) => Promise<T | undefined>;
}

export function useSubmitLock({ minimumMs = 0 }: { minimumMs?: number } = {}): SubmitLock {
  const held = useRef(false);
  const mounted = useRef(true);
  const [locked, setLocked] = useState(false);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const run = useCallback(
    async <T,>(action: () => Promise<T>): Promise<T | undefined> => {
      if (held.current) return undefined;
      held.current = true;
      setLocked(true);
      const minimum = new Promise<void>((resolve) => setTimeout(resolve, minimumMs));
      try {
        return await action();
      } finally {
        await minimum;
        held.current = false;
        if (mounted.current) setLocked(false);
      }
    },
    [minimumMs],
  );

  return { locked, run };
}
