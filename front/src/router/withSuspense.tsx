import { Suspense, type ComponentType, type LazyExoticComponent, type ReactNode } from "react";
import Loading from "@/components/Loading";

/** Shows `fallback` (the `Loading` spinner unless given) in a lazily loaded page's place until its
 *  code is in. */
export function withSuspense(Page: LazyExoticComponent<ComponentType>, fallback: ReactNode = <Loading />) {
  return (
    <Suspense fallback={fallback}>
      <Page />
    </Suspense>
  );
}
