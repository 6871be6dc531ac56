// Run when the user closes the window (close_guard.cpp): shows the unsaved-changes dialog
// when the editor is dirty and marks it as standing between the user and the window's
// closing; answers whether it did. The page's leave actions read the mark.
(() => {
  const editor = document.querySelector("rest-call-setup");
  const dialog = document.getElementById("unsaved-changes-dialog");
  if (!editor || editor.getAttribute("dirty") !== "true" || !dialog) return false;
  dialog.setAttribute("data-close-window", "true");
  dialog.removeAttribute("hidden");
  return true;
})()
