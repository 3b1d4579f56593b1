import "./index.css";

/**
 * Route fallback while a page's code and stylesheets load: the kit's large four-dot spinner, drawn
 * with a stylesheet of its own so that the entry script carries no UI kit for it.
 */
export default function Loading() {
  return (
    <div className="flex_c_m" style={{ height: "100vh" }} data-testid="route-loading">
      <span className="route_loading_dots" role="img" aria-label="loading">
        <i />
        <i />
        <i />
        <i />
      </span>
    </div>
  );
}
