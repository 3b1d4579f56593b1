// Placeholder until the page is built.
export default function Upgrade() {
  return <div data-page="Upgrade">Upgrade</div>;
}
