import { Suspense, type ComponentType, type LazyExoticComponent } from "react";
import Loading from "@/components/Loading";

/** Shows `Loading` in a lazily loaded page's place until its code is in. */
export function withSuspense(Page: LazyExoticComponent<ComponentType>) {
  return (
    <Suspense fallback={<Loading />}>
      <Page />
    </Suspense>
  );
}
