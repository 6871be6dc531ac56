// Steps in the page as a user takes them, shared by the browser tests.

// From the project list: the first project's saved requests, then a new request in the editor.
export async function startNewRequest(page) {
  await page.locator(".request-card").first().click();
  await page.getByRole("button", { name: "New request" }).click();
  await page.locator("#request-name-input").waitFor();
}

// Fills header rows into an editor that has none yet: [key, value], or [key, value, false]
// for a row that is switched off.
export async function addHeaderRows(page, rows) {
  for (const [position, [key, value, enabled = true]] of rows.entries()) {
    await page.getByRole("button", { name: "Add header" }).click();
    await page.fill(`#header-key-input-${position}`, key);
    await page.fill(`#header-value-input-${position}`, value);
    if (!enabled) await page.uncheck(`#header-enabled-input-${position}`);
  }
}
