import { useParams } from "react-router-dom";

// Placeholder until the page is built.
export default function CheckOutDetails() {
  const { id } = useParams();
  return <div data-page="CheckOutDetails">CheckOutDetails {id}</div>;
}
