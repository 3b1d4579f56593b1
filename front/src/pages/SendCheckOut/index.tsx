// Placeholder until the page is built.
export default function SendCheckOut() {
  return <div data-page="SendCheckOut">SendCheckOut</div>;
}
