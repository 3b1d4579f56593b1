import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { Form } from "@douyinfe/semi-ui";
import { ListFilterForm } from "@/components/ListPage";

it("查询 hands over the values shown; 重置 clears them, and a later 查询 sends no field", async () => {
  const submit = vi.fn();
  const reset = vi.fn();
  render(
    <ListFilterForm handSubmit={submit} handReset={reset} timeAs="unix" marginTop={20}>
      <Form.Input field="room_code" label="房间号" placeholder="请输入房间号" />
      <Form.Input field="note" label="备注" />
    </ListFilterForm>,
  );
  fireEvent.change(screen.getByPlaceholderText("请输入房间号"), { target: { value: "101" } });
  fireEvent.click(screen.getByText("查询"));
  await waitFor(() => expect(submit).toHaveBeenCalledTimes(1));
  expect(submit).toHaveBeenLastCalledWith({ room_code: "101" });

  fireEvent.click(screen.getByText("重置"));
  await waitFor(() => expect(reset).toHaveBeenCalledTimes(1));
  expect(screen.getByPlaceholderText("请输入房间号")).toHaveValue("");
  fireEvent.click(screen.getByText("查询"));
  await waitFor(() => expect(submit).toHaveBeenCalledTimes(2));
  expect(submit).toHaveBeenLastCalledWith({});
});
