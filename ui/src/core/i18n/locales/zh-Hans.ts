export const zhHans: Record<string, string> = {
};
