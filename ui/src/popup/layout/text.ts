// Text measured and cut by what the reader sees as one character (the one
// grapheme helper lives in core).

export { ellipsizeGraphemes, graphemeCount, graphemes, takeGraphemes } from '../../core/graphemes';
