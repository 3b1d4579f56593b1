/** User Timing mark set once the login form is on screen (the start-up benchmark's end point). The
 *  login window's document sets it itself at the first frame of the form drawn by the build. */
export const LOGIN_DRAWN_MARK = "login-form-drawn";
/** User Timing mark set once the page's scripts have taken the form over and it answers. */
export const LOGIN_READY_MARK = "login-form-ready";
