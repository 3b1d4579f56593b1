// The send-time picker: a date-time picker whose value takes effect only when its confirm button
// is pressed, and which can refuse a confirmed time (the field is then emptied).
import { useState } from "react";
import { DatePicker, withField } from "@douyinfe/semi-ui";
import type { DatePickerProps } from "@douyinfe/semi-ui/lib/es/datePicker";

export interface ConfirmedDateTimeProps extends Omit<DatePickerProps, "value" | "onChange" | "type" | "needConfirm"> {
  value?: Date;
  /** Given by the form: the field's value changes only on confirm (or clear). */
  onChange?: (value: Date | undefined) => void;
  /** Whether a confirmed time stands; a refused one empties the field. */
  accept: (chosen: Date) => boolean;
}

function ConfirmedDateTime({ value, onChange, accept, ...picker }: ConfirmedDateTimeProps) {
  // A new picker after a refusal: the kit keeps a confirmed time of its own otherwise.
  const [generation, setGeneration] = useState(0);
  return (
    <DatePicker
      key={generation}
      {...picker}
      type="dateTime"
      needConfirm
      value={value}
      onClear={() => onChange?.(undefined)}
      onConfirm={(chosen) => {
        const date = Array.isArray(chosen) ? chosen[0] : chosen;
        if (date instanceof Date && accept(date)) {
          onChange?.(date);
        } else {
          onChange?.(undefined);
          setGeneration((n) => n + 1);
        }
      }}
    />
  );
}

export const SendTimeField = withField(ConfirmedDateTime);
