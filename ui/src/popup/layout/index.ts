// The folder card's layout maths and surface colours, shared by the popup,
// its quick edit and the builder's preview.

export * from './metrics';
export * from './colors';
export * from './effects';
