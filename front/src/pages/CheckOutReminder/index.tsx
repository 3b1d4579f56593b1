// Placeholder until the page is built.
export default function CheckOutReminder() {
  return <div data-page="CheckOutReminder">CheckOutReminder</div>;
}
