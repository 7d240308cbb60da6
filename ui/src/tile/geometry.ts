// The shapes every tile shares: the rounded square's corner and the folder
// outline of the "macfolder" style, drawn in a 1024 x 1024 box.

/** Corner radius of a square tile as a share of its side. */
export const TILE_CORNER_FACTOR = 0.235;

export const FOLDER_SHAPE_PATH =
  'M157.2 914H866.8C907.124 914 927.286 914 942.687 906.152C956.235 899.25 967.25 888.235 974.152 874.687C982 859.286 982 839.124 982 798.8V313.2C982 272.876 982 252.714 974.152 237.313C967.25 223.765 956.235 212.75 942.687 205.848C927.286 198 907.124 198 866.8 198H477.5C456 198 428.5 196 401.5 175.5C374.5 155 397.5 172.5 369 150.5C340.5 128.5 325.966 124 301 124H157.2C116.876 124 96.7143 124 81.3127 131.848C67.765 138.75 56.7504 149.765 49.8475 163.313C42 178.714 42 198.876 42 239.2V798.8C42 839.124 42 859.286 49.8475 874.687C56.7504 888.235 67.765 899.25 81.3127 906.152C96.7143 914 116.876 914 157.2 914Z';

/** Every number of an SVG path divided by `by`, rounded to five decimals. */
function scalePathNumbers(path: string, by: number): string {
  return path.replace(/-?\d*\.?\d+(?:e[-+]?\d+)?/gi, (n) => {
    const v = Math.round((Number(n) / by) * 1e5) / 1e5;
    return String(Object.is(v, -0) ? 0 : v);
  });
}

/** The folder outline in object-bounding-box units (0..1), for clip paths. */
export const FOLDER_SHAPE_PATH_UNIT = scalePathNumbers(FOLDER_SHAPE_PATH, 1024);

/** The folder's front panel in the 1024 box. */
export const FOLDER_FRONT_RECT = { x: 42, y: 258, width: 940, height: 656, rx: 72 } as const;

/** The same panel in percent of the tile. */
export const FOLDER_FRONT_BOX = { left: '4.1%', top: '25.2%', width: '91.8%', height: '64.1%' } as const;
