// The host's injected handler moves an undecorated window when the primary button is pressed on
// an element that itself carries this attribute (a double press toggles maximize). Children do
// not inherit it: put it on every element that should act as a handle.
export const DRAG_REGION_ATTRIBUTE = "data-kestrova-drag-region";

/** Spread onto an element: <div {...dragRegion}>. */
export const dragRegion = { [DRAG_REGION_ATTRIBUTE]: "" } as const;
