import { useRef, type ReactNode } from "react";
import { Button, Form } from "@douyinfe/semi-ui";
import type { FormApi } from "@douyinfe/semi-ui/lib/es/form";
import { filterValues, type TimeAs } from "./filterValues";

export interface ListFilterFormProps<F> {
  /** "查询": the form's current values as a filter (range converted, empty fields left out). */
  handSubmit: (filter: F) => unknown;
  /** "重置": called after the fields have been cleared. */
  handReset: () => unknown;
  /** How the `time` range is sent; leave out when the form has none. */
  timeAs?: TimeAs;
  /** Top margin of the white box: 10 or 20 px as the page gives. */
  marginTop?: number;
  /** White box or none (the reminder details have no background of their own). */
  background?: string;
  /** The fields (Form.Input, Form.Select, Form.DatePicker ...), each with `field` and `label`. */
  children: ReactNode;
}

/**
 * The filter form of a list page: a white box with the fields in one row, labels on their left,
 * then "查询" and "重置".
 */
export function ListFilterForm<F = Record<string, unknown>>({
  handSubmit,
  handReset,
  timeAs,
  marginTop = 10,
  background = "#FFF",
  children,
}: ListFilterFormProps<F>) {
  const formApi = useRef<FormApi | null>(null);
  return (
    <div className="list_filter" style={{ background, padding: 10, marginTop }}>
      <Form
        layout="horizontal"
        labelPosition="left"
        getFormApi={(api) => {
          formApi.current = api;
        }}
        onSubmit={() => {
          // The values the form shows at this moment; nothing older is kept.
          const values = (formApi.current?.getValues() ?? {}) as Record<string, unknown>;
          void handSubmit(filterValues(values, timeAs) as F);
        }}
        onReset={() => void handReset()}
      >
        {children}
        {/* One group, so that on a narrow window the two buttons move to the next row together. */}
        <div className="list_filter_buttons" style={{ display: "inline-flex" }}>
          <Button htmlType="submit" type="primary" theme="light" style={{ marginRight: 10, marginTop: 5 }}>
            查询
          </Button>
          <Button htmlType="reset" type="tertiary" theme="light" style={{ marginTop: 5 }}>
            重置
          </Button>
        </div>
      </Form>
    </div>
  );
}
