// Placeholder until the page is built.
export default function AnnouncementPush() {
  return <div data-page="AnnouncementPush">AnnouncementPush</div>;
}
