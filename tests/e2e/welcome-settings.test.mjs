// A first start as a new user sees it (the welcome, then the editor's tour),
// and the settings as a person uses them: Command-comma, the four sections,
// the language, and the tray placement with the folder card menu and the
// status-bar item.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  testRig, windowFrame, builderReady, seedStore, until as untilOf, popupWindow, storeFile, clickDesktop, pixelsNear,
} from './lib.mjs';
import { existsSync, readFileSync } from 'node:fs';
import { folderRecord, THREE } from './popup-fixtures.mjs';

const until = (what, fn, timeout = 15000) => untilOf(what, fn, { timeout });
const rig = testRig();

// The state the page stored, or null while there is none.
const storedState = (home) =>
  existsSync(storeFile(home)) ? JSON.parse(JSON.parse(readFileSync(storeFile(home), 'utf8'))['vellumkite-state']).state : null;

// Starts the program on `home` and opens the settings with Command-comma from the workspace.
async function settingsOpened(home) {
  await rig.start({ home });
  const page = await rig.open();
  const frame = await builderReady(page);
  await frame.click('[data-preview-band]', { position: { x: 40, y: 120 } });
  await page.keyboard.press('Meta+Comma');
  await frame.waitForSelector('[data-settings-view]', { timeout: 10000 });
  return { page, frame };
}

const mainWindow = async (page) => (await page.evaluate(() => window.vkDesktop.call('sim:snapshot'))).windows.find((w) => w.label === 'main');

// The builder is the key window at start: what is typed reaches it without
// a click into it first, as on a Mac.
test('a first start: Escape, typed before any click, ends the welcome', async () => {
  const home = rig.home('welcome-escape');
  await rig.start({ home, fresh: true });
  const page = await rig.open();
  const frame = await windowFrame(page, 'main');
  await until('the welcome', async () => (await frame.locator('[data-ob-title]').textContent().catch(() => '')) === 'Welcome to Vellumkite');
  await until('the builder the key window', async () => (await mainWindow(page)).focused === true);
  await page.keyboard.press('Escape');
  await frame.waitForSelector('[data-onboarding]', { state: 'detached', timeout: 10000 });
  await until('the welcome saved as done', () => storedState(home)?.onboardingComplete === true);
});

test('a first start runs the welcome and the tour, and neither returns after a restart', async () => {
  const home = rig.home('welcome');
  await rig.start({ home, fresh: true });
  let page = await rig.open();
  await page.waitForSelector('.vk-frame[data-window="main"]:not(.hidden)', { timeout: 15000 });
  const frame = await windowFrame(page, 'main');
  const title = frame.locator('[data-ob-title]');
  await until('the welcome', async () => (await title.count()) > 0 && (await title.textContent()) === 'Welcome to Vellumkite');
  assert.equal((await mainWindow(page)).resizable, false, 'the window is not resizable during the welcome');
  const next = frame.locator('[data-ob-next] button');
  assert.equal(await next.textContent(), 'Continue');
  await next.click();
  await until('step two', async () => (await title.textContent()) === 'Group your Apps');
  await next.click();
  await until('step three', async () => (await title.textContent()) === 'Lives in your Dock');
  assert.equal(await next.textContent(), 'Get Started');
  await next.click();
  await frame.waitForSelector('[data-builder-shell]', { timeout: 15000 });
  await until('the window resizable again', async () => (await mainWindow(page)).resizable === true);

  // The screen-recording request a moment after the welcome, answered as a person would.
  const deny = page.locator('#display-dialog[data-kind="screen-recording-request"] [data-action="deny"]');
  await deny.waitFor({ timeout: 8000 }).then(() => deny.click(), () => {});

  // The tour: "1 / 5" walked with "Next" to "Got it".
  const tip = frame.locator('[data-coach-tip]');
  await tip.waitFor({ timeout: 10000 });
  for (let i = 1; i <= 5; i++) {
    await until(`tip ${i}`, async () => (await tip.count()) === 1 && (await tip.locator('[data-tip-counter]').textContent()) === `${i} / 5`);
    const button = tip.locator('[data-tip-button]');
    assert.equal(await button.textContent(), i < 5 ? 'Next' : 'Got it');
    await button.click();
  }
  await until('the tour gone', async () => (await tip.count()) === 0);

  // After a restart the builder comes straight up: no welcome, no tour.
  // Restarted as it stands (nothing seeded), once the store has saved the welcome as done.
  await until('the welcome saved as done', () => storedState(home)?.onboardingComplete === true);
  await rig.restart(page);
  page = await rig.open();
  const again = await builderReady(page);
  await again.waitForTimeout(1500);
  assert.equal(await again.locator('[data-onboarding]').count(), 0);
  assert.equal(await again.locator('[data-coach-tip]').count(), 0);
  assert.equal((await mainWindow(page)).resizable, true);
});

test('settings: Command-comma, the four sections, German, and the tray placement', async () => {
  const home = rig.home('settings');
  seedStore(home, [folderRecord('f_road0001', 'Road', THREE, { inDock: true }), folderRecord('f_spare001', 'Spare', THREE, { inDock: false })], {
    locale: 'en',
    creatorMode: true,
    lastPinnedFolderId: 'f_road0001',
  });
  // Command-comma from the workspace.
  const { page, frame } = await settingsOpened(home);
  const sections = await frame.locator('[data-settings-section]').allTextContents();
  assert.deepEqual(sections, ['General', 'Appearance', 'Folder Popup', 'Shortcuts']);

  // "From the tray".
  await frame.click('[data-settings-section="popup"]');
  await frame.click('[data-preview-card="place-tray"]');
  await until('the tray card chosen', async () => (await frame.getAttribute('[data-preview-card="place-tray"]', 'aria-checked')) === 'true');

  // Command-[ goes back; the card menu speaks of the tray.
  await page.keyboard.press('Meta+BracketLeft');
  await frame.waitForSelector('[data-settings-view]', { state: 'hidden' });
  await frame.click('[data-sidebar] [role="tablist"] button:has-text("My folders")');
  await frame.click('[data-my-folder="f_spare001"]', { button: 'right' });
  const menu = frame.locator('[data-card-action]');
  await menu.waitFor();
  assert.ok((await menu.locator('[role="menuitem"]').allTextContents()).includes('Pin to Tray'));
  await page.keyboard.press('Escape');
  await menu.waitFor({ state: 'detached' });
  await frame.click('[data-my-folder="f_road0001"]', { button: 'right' });
  await menu.waitFor();
  assert.ok((await menu.locator('[role="menuitem"]').allTextContents()).includes('Unpin from Tray'));
  await page.keyboard.press('Escape');

  // The status-bar item now opens the folder under it.
  await page.click('[data-status-item]');
  await until('the popup under the status-bar item', async () => (await popupWindow(page))?.visible === true);
  const popup = await windowFrame(page, 'popup');
  await until('the folder in the popup', async () => (await popup.locator('body').textContent()).includes('Road'));
  await clickDesktop(page);
  await until('the popup hidden', async () => (await popupWindow(page))?.visible === false);

  // German from the language menu: the settings, the builder and the status-bar menu follow.
  await frame.click('[data-preview-band]', { position: { x: 40, y: 120 } });
  await page.keyboard.press('Meta+Comma');
  await frame.waitForSelector('[data-settings-view]');
  await frame.click('[data-language-button]');
  await frame.click('#vk-language-menu [role="option"]:has-text("Deutsch")');
  await until('the settings in German', async () => (await frame.textContent('[data-settings-section="general"]')) === 'Allgemein');
  await frame.click('[data-settings-close]');
  await frame.waitForSelector('[data-settings-view]', { state: 'hidden' });
  await until('the builder in German', async () => (await frame.locator('[data-my-folders]').textContent()).includes('Heute'));
  // In tray placement a click opens the folder; the menu opens from the other button.
  await until('the status-bar menu in German', async () => {
    await page.click('[data-status-item]', { button: 'right' });
    const open = await page.waitForSelector('#vk-status-menu [data-entry="open"]', { timeout: 5000 }).catch(() => null);
    const text = open ? await open.textContent() : '';
    await page.keyboard.press('Escape');
    await clickDesktop(page);
    return text === 'Vellumkite öffnen';
  });
});

// Segmented controls follow their texts: in the longer languages no segment
// clips its text and no control runs out of its card, in every section.
test('settings: segmented controls keep their texts whole in long languages', async () => {
  const home = rig.home('settings-long');
  seedStore(home, [folderRecord('f_road0001', 'Road', THREE, { inDock: true })], { locale: 'en' });
  const { frame } = await settingsOpened(home);
  const faults = [];
  for (const language of ['Русский', 'Español', 'Deutsch', 'Português', 'Français']) {
    await frame.click('[data-settings-section="general"]');
    await frame.click('[data-language-button]:visible');
    await frame.click(`#vk-language-menu [role="option"]:has-text("${language}")`);
    await until(`the settings in ${language}`, async () => (await frame.textContent('[data-language-button]:visible')).includes(language));
    for (const section of ['general', 'appearance', 'popup', 'keyboard']) {
      await frame.click(`[data-settings-section="${section}"]`);
      await frame.waitForTimeout(300);
      faults.push(
        ...(await frame.evaluate(([language, section]) => {
          const out = [];
          for (const group of document.querySelectorAll('[data-settings-view] [role="radiogroup"]')) {
            const card = group.closest('[data-settings-card]');
            if (!card || !group.checkVisibility()) continue;
            const g = group.getBoundingClientRect();
            const c = card.getBoundingClientRect();
            if (g.left < c.left - 0.5 || g.right > c.right + 0.5) out.push(`${language}/${section}: "${group.getAttribute('aria-label')}" runs out of its card`);
            for (const b of group.querySelectorAll('[role="radio"]')) {
              if (b.scrollWidth > b.clientWidth + 1) out.push(`${language}/${section}: "${b.textContent}" clipped`);
            }
          }
          const update = document.querySelector('[data-update-button]');
          if (section === 'general' && update && (update.scrollWidth > update.clientWidth + 1 || [...update.children].some((c) => c.scrollWidth > c.clientWidth + 1))) {
            out.push(`${language}: the update button's "${update.textContent}" clipped`);
          }
          return out;
        }, [language, section])),
      );
    }
  }
  assert.deepEqual(faults, []);
});

// A new accent reaches every control at once: the switches already drawn
// take it without being drawn again (they kept the old one until toggled).
test('settings: a new accent colours the switches already shown', async () => {
  const home = rig.home('settings-accent');
  seedStore(home, [folderRecord('f_road0001', 'Road', THREE, { inDock: true })], { locale: 'en', accentColor: 'blue', soundEnabled: true });
  const { page, frame } = await settingsOpened(home);
  await frame.click('[data-settings-section="appearance"]');
  const track = frame.locator('[data-settings-toggle][aria-checked="true"] button[role="switch"] > span:visible').first();
  await track.waitFor();
  const box = await track.boundingBox();
  // The track less its knob and rounded ends.
  const clip = { x: Math.round(box.x + 3), y: Math.round(box.y + 3), width: 8, height: Math.max(4, Math.round(box.height - 6)) };
  const area = clip.width * clip.height;
  await until('the switch drawn in blue', async () => (await pixelsNear(page, clip, [59, 158, 255], 24)) > area * 0.8);
  await frame.click('[data-accent="purple"]');
  await until('the switch drawn in purple', async () => (await pixelsNear(page, clip, [140, 92, 240], 24)) > area * 0.8);
});
