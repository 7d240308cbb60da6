export { ShaderBackground } from './ShaderBackground';
export { SHADER_VARIANTS, fragmentSource, VERTEX_SOURCE } from './programs';
export { ShaderRunner, shaderStats, type RunnerEnv } from './runner';
export * from './inputs';
