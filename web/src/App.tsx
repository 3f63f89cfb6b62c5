// Placeholder until the app shell lands.
export default function App() {
  return <div />;
}
