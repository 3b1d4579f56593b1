import { IconRadio } from "@douyinfe/semi-icons";

/** The four status colours. "#3333" is four hex digits: #333333 at 20 % opacity, a pale grey. */
export const STATUS_COLORS = {
  /** pending, to be released */
  waiting: "#F9C840",
  /** released, in force */
  active: "#6DD400",
  /** handled, cancelled, taken down */
  done: "#3333",
  refused: "#E02022",
} as const;

export type StatusColor = (typeof STATUS_COLORS)[keyof typeof STATUS_COLORS];

export interface StatusCellProps {
  color: StatusColor;
  text?: string;
}

/** A filled dot in the status colour followed by the status text, centred. */
export function StatusCell({ color, text }: StatusCellProps) {
  return (
    <div className="flex_c_m status_cell">
      <IconRadio size="large" style={{ color }} />
      {text}
    </div>
  );
}
