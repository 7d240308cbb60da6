export const zhHant: Record<string, string> = {
};
