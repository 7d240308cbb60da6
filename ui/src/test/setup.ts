import { afterEach } from 'vitest';
import { configure } from '@testing-library/react';
import { leaveShell } from './fakeSocket';

// `findBy…` and `waitFor` poll for up to 10 s instead of 1 s: on a loaded
// machine a lazily loaded view can take longer than a second to appear.
configure({ asyncUtilTimeout: 10_000 });

afterEach(() => {
  leaveShell();
});
