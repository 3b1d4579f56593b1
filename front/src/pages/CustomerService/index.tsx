// Placeholder until the page is built.
export default function CustomerService() {
  return <div data-page="CustomerService">CustomerService</div>;
}
