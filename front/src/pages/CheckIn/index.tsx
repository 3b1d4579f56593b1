// Placeholder until the page is built.
export default function CheckIn() {
  return <div data-page="CheckIn">CheckIn</div>;
}
