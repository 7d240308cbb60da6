import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { AppIconProps, AppItem } from '../../core';
import { AppCell, type AppCellProps } from './AppCell';

function Icon({ size = 0, round = false, color }: AppIconProps) {
  return <i data-testid="glyph" data-size={size} data-round={String(round)} data-color={color ?? ''} />;
}

const app: AppItem = { id: 'com.example.notes', label: 'Preferences', bg: '#ffffff', cat: 'Utilities', icon: Icon };

function cell(over: Partial<AppCellProps> = {}) {
  const onLaunch = vi.fn();
  const props: AppCellProps = {
    app,
    textColor: 'white',
    onLaunch,
    tileSize: 52,
    iconSize: 26,
    tileRadius: 15,
    showLabel: true,
    density: 'normal',
    sizeKey: 'medium',
    labelOverflow: 10,
    labelScale: 1,
    labelShrinkMax: 1,
    labelLines: 1,
    legible: 'off',
    lightText: true,
    weight: 500,
    hoverZoom: true,
    glassOn: true,
    scrimTint: null,
    ...over,
  };
  render(<AppCell {...props} />);
  return { onLaunch, button: screen.getByRole('button', { name: app.label }) };
}

afterEach(cleanup);

describe('AppCell', () => {
  it('launches its application on click and returns from press on release', () => {
    const { onLaunch, button } = cell();
    const tile = button.firstElementChild as HTMLElement;
    fireEvent.pointerEnter(button);
    expect(tile.style.transform).toBe('scale(1.035)');
    fireEvent.pointerDown(button, { button: 0 });
    expect(tile.style.transform).toBe('scale(0.95)');
    fireEvent.pointerUp(button);
    fireEvent.click(button);
    expect(onLaunch).toHaveBeenCalledTimes(1);
    fireEvent.pointerDown(button, { button: 0 });
    fireEvent.pointerLeave(button);
    expect(tile.style.transform).toBe('scale(1)');
  });

  it('draws an icon tile with its glyph and a shrunk label', () => {
    const { button } = cell({ tileFilter: 'grayscale(1)' });
    const tile = button.firstElementChild as HTMLElement;
    expect(tile.style.width).toBe('52px');
    expect(tile.style.filter).toBe('grayscale(1)');
    expect(screen.getByTestId('glyph').dataset.size).toBe('26');
    // 11 characters at medium size with a medium title: 11 - 1 = 10 px
    expect((screen.getByText('Preferences') as HTMLElement).style.fontSize).toBe('10px');
  });

  it('hides the label when labels are off and enlarges a full-bleed icon', () => {
    cell({ showLabel: false, app: { ...app, bg: 'transparent' } });
    expect(screen.queryByText('Preferences')).toBeNull();
    expect(screen.getByTestId('glyph').dataset.size).toBe(String(Math.round(52 * 1.22)));
  });

  it('draws a list row and a big tile', () => {
    cell({ list: { rowH: 36, iconPx: 24, fontPx: 14, width: 152, bleed: 10 } });
    let button = screen.getByRole('button', { name: app.label });
    expect(button.style.width).toBe('152px');
    expect(button.style.height).toBe('36px');
    expect(screen.getByTestId('glyph').dataset.size).toBe('18');
    cleanup();
    cell({ bigTile: { w: 92, h: 92, iconPx: 28, fontPx: 12, radius: 14 } });
    button = screen.getByRole('button', { name: app.label });
    expect(button.style.background).toBe('rgb(255, 255, 255)');
    // a light tile takes a dark label
    expect((screen.getByText('Preferences') as HTMLElement).style.color).toBe('rgb(28, 28, 30)');
  });
});

describe('AppCell glyph colour', () => {
  it.each([
    ['icons', {}, '#ff3b30', '#ff3b30'],
    ['icons', {}, undefined, '#ffffff'],
    ['list', { list: { rowH: 36, iconPx: 24, fontPx: 13, width: 200, bleed: 4 } }, '#ff3b30', '#ff3b30'],
    ['list', { list: { rowH: 36, iconPx: 24, fontPx: 13, width: 200, bleed: 4 } }, undefined, '#ffffff'],
  ])('gives a %s glyph the app\u2019s icon colour %s, else white', (_view, over, iconColor, want) => {
    cell({ app: { ...app, iconColor }, showLabel: false, ...over });
    expect(screen.getByTestId('glyph').getAttribute('data-color')).toBe(want);
  });
});
