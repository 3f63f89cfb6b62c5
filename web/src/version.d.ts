/** The program's version, from CMake's project(VERSION) at build time (web/vite.config.ts). */
declare const __ZEPHION_VERSION__: string;
