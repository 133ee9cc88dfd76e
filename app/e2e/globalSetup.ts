// One lineatlas-serve and one Chromium of each kind (plain, software WebGL) for the whole
// browser-test run; every test file connects to them and every test gets a fresh context.
import { chromium, type BrowserServer } from 'playwright-core';
import type { TestProject } from 'vitest/node';
import { chromiumOptions, startServe } from './serve';

export default async function setup(project: TestProject) {
  const served = await startServe();
  const servers: BrowserServer[] = [];
  const stop = async () => {
    await Promise.allSettled(servers.map((s) => s.close()));
    served.process.kill();
  };
  try {
    servers.push(await chromium.launchServer(chromiumOptions(false)));
    servers.push(await chromium.launchServer(chromiumOptions(true)));
  } catch (e) {
    await stop();
    throw e;
  }
  project.provide('lineatlasOrigin', served.origin);
  project.provide('chromiumEndpoint', servers[0]!.wsEndpoint());
  project.provide('chromiumWebglEndpoint', servers[1]!.wsEndpoint());
  return stop;
}
