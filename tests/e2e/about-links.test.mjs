// The About links in Settings, clicked with the real pointer in the desktop
// page: the simulated Mac hands the address to its default application, and
// the desktop says so.
import { test, before } from 'node:test';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { testRig, seedStore, until, builderReady } from './lib.mjs';
import { folderRecord } from './popup-fixtures.mjs';

const rig = testRig();
const home = rig.home('about-links');
let page;
let main;

before(async () => {
  seedStore(home, [folderRecord('f_about001', 'About', [['com.apple.Safari', 'Safari']], { inDock: false })], { locale: 'en', creatorMode: true });
  await rig.start({ home });
  page = await rig.open();
  main = await builderReady(page);
});

test('an About link in Settings opens its address as a Mac does, and the desktop shows it', async () => {
  await main.click('button[title="Settings (⌘,)"]');
  const link = await main.waitForSelector('[data-about-link="Privacy Policy"]');
  await link.scrollIntoViewIfNeeded();
  await link.click();
  const opened = join(home, '.sim/opened.log');
  await until('the address in the open log', () => existsSync(opened) && readFileSync(opened, 'utf8').includes('url https://vellumkite.app/privacy'));
  await page.waitForSelector('#sim-launched [data-opened="url https://vellumkite.app/privacy"]');
  await until('the desktop toast', async () => (await page.$$eval('#vk-toasts .toast', (els) => els.map((e) => e.textContent))).includes('Opened https://vellumkite.app/privacy'));
});
