// The front's test set-up (jsdom, its aliases and set-up file) for the heap harness beside this
// file, in a child process whose collector the harness can call. Run through bench/page_heap.sh.
import { fileURLToPath } from "node:url";
import front from "../../front/vite.config";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

export default {
  ...front,
  root: here("../../front"),
  test: {
    ...front.test,
    include: [here("./*.heap.tsx")],
    pool: "forks",
    // Bytecode kept: its flushing would free memory in bursts and hide the visits' own growth.
    execArgv: ["--expose-gc", "--no-flush-bytecode"],
    testTimeout: 3_600_000,
    hookTimeout: 600_000,
  },
};
