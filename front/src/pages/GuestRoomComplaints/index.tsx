// Placeholder until the page is built.
export default function GuestRoomComplaints() {
  return <div data-page="GuestRoomComplaints">GuestRoomComplaints</div>;
}
