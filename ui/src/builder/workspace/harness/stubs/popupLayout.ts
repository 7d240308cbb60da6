// The popup layout with its colours, for the harness until its index exports them.
export * from '../../../../popup/layout/metrics';
export * from '../../../../popup/layout/text';
export * from '../../../../popup/layout/colors';
