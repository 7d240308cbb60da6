import { afterEach } from 'vitest';
import { leaveShell } from './fakeSocket';

afterEach(() => {
  leaveShell();
});
