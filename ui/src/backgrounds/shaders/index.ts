export { ShaderBackground, type ShaderBackgroundProps } from './ShaderBackground';
export { SHADER_VARIANTS, isShaderVariant, fragmentSource, VERTEX_SOURCE, type ShaderVariant } from './programs';
export { ShaderRunner, shaderStats, buildGl, type RunnerEnv } from './runner';
export * from './inputs';
