// Application cells of the folder card and the pager of a paged folder.

export { AppCell, type AppCellProps, type AppCellListLayout, type AppCellTileLayout } from './AppCell';
export { AppPager, type AppPagerProps } from './AppPager';
export * from './pagerMath';
export * from './cellStyle';
