// Page-wide CSS that components add on first use: one <style> element per id
// in the document head.

/** Adds `css` to the head as a <style id={id}> unless the document has that id already. */
export function installStyle(id: string, css: string, doc: Document | undefined = typeof document === 'undefined' ? undefined : document): void {
  if (!doc || doc.getElementById(id)) return;
  const el = doc.createElement('style');
  el.id = id;
  el.textContent = css;
  doc.head.appendChild(el);
}
