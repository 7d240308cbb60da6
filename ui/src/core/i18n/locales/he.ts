export const he: Record<string, string> = {
};
