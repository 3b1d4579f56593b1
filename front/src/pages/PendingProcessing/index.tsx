// Placeholder until the page is built.
export default function PendingProcessing() {
  return <div data-page="PendingProcessing">PendingProcessing</div>;
}
